-- member for the exchange receipt
-- expect: query
 select M_ID,M_Name,M_Money,M_Integral from Member where M_ID='00012'
GO
