-- fresh stock of a goods
-- expect: query
select S_Amount from Goods where G_id='00003'
GO
