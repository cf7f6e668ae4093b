-- discount levels tab
-- expect: query
select * from Rebate_Card
GO
-- stored-value card types tab
-- expect: query
select * from Bank_Card
GO
-- count-card types tab
-- expect: query
select * from Degree_Card
GO
-- members using a discount level
-- expect: query
select count(C_R_Name) from Member where C_R_Name='金卡会员'
GO
-- members using a stored-value card type
-- expect: query
select count(C_B_Name) from Member where C_B_Name='储值优惠卡'
GO
-- members using a count-card type
-- expect: query
select count(C_D_Name) from Member where C_D_Name='洗车十次卡'
GO
-- delete a discount level
-- expect: exec
delete from Rebate_Card where id='093015'
GO
-- delete a stored-value card type
-- expect: exec
delete from Bank_Card where id='101122'
GO
-- delete a count-card type
-- expect: exec
delete from Degree_Card where id='142500'
GO
